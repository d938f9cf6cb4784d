#pragma once

#include <cmath>
#include <optional>
#include <string>

// The big digit of the start countdown: 3, 2, 1 while the match is in its intro, never 0, cleared once
// the match plays. `update` answers a new text only when the shown one changes.
class CountdownDigit {
public:
    std::optional<std::string> update(bool intro, double intro_t) {
        if (!intro) {
            if (_shown.empty()) return std::nullopt;
            _shown.clear();
            _last = 0;
            return _shown;
        }
        int n = int(std::ceil(intro_t));
        if (n < 1 || n == _last) return std::nullopt;
        _last = n;
        _shown = std::to_string(n);
        return _shown;
    }
    const std::string& shown() const { return _shown; }

private:
    int _last = 0;
    std::string _shown;
};
