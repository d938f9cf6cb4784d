#pragma once

namespace snd {

// A second-order filter (the usual cookbook forms). Its coefficients may be set again for every sample, so
// a sweep is a filter set anew as it runs.
class Biquad {
public:
    void lowpass(double freq, double q);
    void highpass(double freq, double q);
    // Peak gain 1 at the centre frequency.
    void bandpass(double freq, double q);

    float step(float x) {
        double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return float(y);
    }

private:
    void _set(double b0, double b1, double b2, double a0, double a1, double a2);

    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

} // namespace snd
