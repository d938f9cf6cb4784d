/*
 * Encodes text as a matrix of dark and light modules, in stages that feed one another. The
 * smallest fitting version is chosen, the text is packed into data codewords, split into blocks
 * with error correction, interleaved, drawn and masked. _mod holds the colours and _fn marks the
 * modules taken by fixed patterns, so the patterns must be drawn before the codewords and the
 * mask, which both keep off marked modules.
 */
#include "ui/qr_code.h"

#include <cstdlib>

namespace {

// Multiplication in GF(256) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1.
uint8_t gf_mul(uint8_t a, uint8_t b) {
    // Takes the bits of b from the top, doubling r before each. A doubled value that reaches bit 8
    // is folded back by 0x11D, so r stays below 256: 0x80 times 2 gives 0x100 ^ 0x11D = 0x1D.
    int r = 0;
    for (int i = 7; i >= 0; --i) {
        r = (r << 1) ^ ((r >> 7) * 0x11D);
        r ^= ((b >> i) & 1) * a;
    }
    return uint8_t(r);
}

// The remainder of `data` (10 bits per step for the format, 12 for the version) by a BCH generator.
uint32_t bch_remainder(uint32_t data, int data_bits, uint32_t generator, int ecc_bits) {
    uint32_t rem = data << ecc_bits;
    // Each set bit from the top down is cancelled by the generator shifted under it, until only
    // the low ecc_bits bits can remain. Data 1 with the generator 0x537 leaves 0x400 ^ 0x537 =
    // 0x137.
    for (int i = data_bits + ecc_bits - 1; i >= ecc_bits; --i)
        if (rem & (1u << i)) rem ^= generator << (i - ecc_bits);
    return rem;
}

bool mask_holds(int mask, int x, int y) {
    switch (mask) {
    case 0:
        return (x + y) % 2 == 0;
    case 1:
        return y % 2 == 0;
    case 2:
        return x % 3 == 0;
    case 3:
        return (x + y) % 3 == 0;
    case 4:
        return (x / 3 + y / 2) % 2 == 0;
    case 5:
        return x * y % 2 + x * y % 3 == 0;
    case 6:
        return (x * y % 2 + x * y % 3) % 2 == 0;
    default:
        return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
}

// Runs and finder-like patterns of one line (a row, or a column read as a row).
int line_penalty(const std::vector<uint8_t>& line) {
    int score = 0;
    const int n = int(line.size());
    int run = 1;
    // Going one past the end closes the last run too. A run of 5 scores 3 and each further module
    // 1, so 7 in a row score 5.
    for (int i = 1; i <= n; ++i) {
        if (i < n && line[size_t(i)] == line[size_t(i - 1)]) {
            ++run;
            continue;
        }
        if (run >= 5) score += 3 + (run - 5);
        run = 1;
    }
    static constexpr uint8_t A[11] = {1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0};
    static constexpr uint8_t B[11] = {0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1};
    auto at = [&](int i) { return i >= 0 && i < n ? line[size_t(i)] : uint8_t(0); };
    // Modules outside the line read as light, and starting at -4 lets a finder shape at the very
    // edge match B with its four light modules off the symbol.
    for (int start = -4; start < n; ++start) {
        bool a = true, b = true;
        for (int k = 0; k < 11 && (a || b); ++k) {
            uint8_t m = at(start + k);
            a = a && m == A[k];
            b = b && m == B[k];
        }
        score += (a ? 40 : 0) + (b ? 40 : 0);
    }
    return score;
}

} // namespace

// _size is declared before _mod and _fn, and members are initialised in declaration order, so both
// matrices can use it.
QrCode::QrCode(int version)
    : _version(version), _size(size_for(version)),
      _mod(size_t(_size), std::vector<uint8_t>(size_t(_size), 0)),
      _fn(size_t(_size), std::vector<uint8_t>(size_t(_size), 0)) {}

// Modules left for codewords once the fixed patterns are taken off. Version 2 gives 384 - 25 =
// 359, that is 44 codewords and 7 spare bits; from version 7 the two 18-module version blocks go
// too.
int QrCode::_raw_modules(int v) {
    int result = (16 * v + 128) * v + 64;
    if (v >= 2) {
        int a = v / 7 + 2;
        result -= (25 * a - 10) * a - 55;
        if (v >= 7) result -= 36;
    }
    return result;
}

int QrCode::_data_codewords(int v) {
    return _raw_modules(v) / 8 - _ECC_PER_BLOCK[size_t(v)] * _BLOCKS[size_t(v)];
}

int QrCode::version_for(size_t bytes) {
    // Two codewords go to the mode, the count and the terminator (4 + 8 + 4 bits), so version 1
    // with its 16 data codewords holds 14 bytes.
    for (int v = 1; v <= MAX_VERSION; ++v)
        if (size_t(_data_codewords(v) - 2) >= bytes) return v;
    return 0;
}

uint32_t QrCode::format_bits(int mask) {
    uint32_t data = (_ECL_BITS << 3) | uint32_t(mask);
    return ((data << 10) | bch_remainder(data, 5, 0x537, 10)) ^ 0x5412;
}

uint32_t QrCode::version_bits(int version) {
    return (uint32_t(version) << 12) | bch_remainder(uint32_t(version), 6, 0x1F25, 12);
}

std::vector<uint8_t> QrCode::ecc(const std::vector<uint8_t>& data, int ecc_count) {
    // The generator polynomial, product of (x - a^i) for i = 0 .. ecc_count - 1, highest term implied.
    std::vector<uint8_t> gen(size_t(ecc_count), 0);
    // Starts as the constant 1, with the lowest term last; each round multiplies in one more
    // factor. For ecc_count 2 it goes {0, 1}, {1, 1}, {3, 2}, which is x^2 + 3x + 2. ecc_count
    // must be at least 1.
    gen.back() = 1;
    uint8_t root = 1;
    for (int i = 0; i < ecc_count; ++i) {
        for (size_t j = 0; j < gen.size(); ++j) {
            gen[j] = gf_mul(gen[j], root);
            if (j + 1 < gen.size()) gen[j] ^= gen[j + 1];
        }
        root = gf_mul(root, 2);
    }
    std::vector<uint8_t> rem(size_t(ecc_count), 0);
    for (uint8_t b : data) {
        // One step of long division: the leading coefficient goes out, the rest shift up, and the
        // generator times that coefficient is subtracted, which in this field is XOR.
        uint8_t factor = b ^ rem.front();
        rem.erase(rem.begin());
        rem.push_back(0);
        for (size_t j = 0; j < rem.size(); ++j) rem[j] ^= gf_mul(gen[j], factor);
    }
    return rem;
}

std::vector<uint8_t> QrCode::data_codewords(std::string_view text, int version) {
    const size_t capacity_bits = size_t(_data_codewords(version)) * 8;
    std::vector<bool> bits;
    auto put = [&](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
    };
    put(0x4, 4);
    // An 8-bit count is right for byte mode up to version 9; version 10 would need 16 bits, so
    // MAX_VERSION cannot grow without a change here.
    put(uint32_t(text.size()), 8);
    for (char c : text) put(uint8_t(c), 8);
    // The 12 header bits and whole bytes end half-way through a codeword, and the terminator fills
    // it: "A" becomes 0x40 0x14 0x10, then the padding follows.
    for (int i = 0; i < 4 && bits.size() < capacity_bits; ++i) bits.push_back(false);
    while (bits.size() % 8) bits.push_back(false);
    std::vector<uint8_t> out;
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t b = 0;
        for (size_t k = 0; k < 8; ++k) b = uint8_t((b << 1) | (bits[i + k] ? 1 : 0));
        out.push_back(b);
    }
    for (uint8_t pad = 0xEC; out.size() < capacity_bits / 8; pad ^= 0xEC ^ 0x11) out.push_back(pad);
    return out;
}

std::vector<uint8_t> QrCode::interleave(const std::vector<uint8_t>& data, int version) {
    const int blocks = _BLOCKS[size_t(version)];
    const int e = _ECC_PER_BLOCK[size_t(version)];
    const int total = _raw_modules(version) / 8;
    // Blocks differ by at most one data codeword, the short ones first. Version 9 has 292
    // codewords in 5 blocks: 292 % 5 = 2, so three blocks hold 36 and two hold 37, together 182.
    const int short_blocks = blocks - total % blocks;
    const int short_len = total / blocks - e; // data codewords of a short block
    std::vector<std::vector<uint8_t>> data_blocks, ecc_blocks;
    size_t k = 0;
    for (int i = 0; i < blocks; ++i) {
        size_t len = size_t(short_len + (i < short_blocks ? 0 : 1));
        std::vector<uint8_t> block(data.begin() + long(k), data.begin() + long(k + len));
        k += len;
        ecc_blocks.push_back(ecc(block, e));
        data_blocks.push_back(std::move(block));
    }
    std::vector<uint8_t> out;
    for (int col = 0; col <= short_len; ++col)
        for (const auto& block : data_blocks)
            if (size_t(col) < block.size()) out.push_back(block[size_t(col)]);
    for (int col = 0; col < e; ++col)
        for (const auto& block : ecc_blocks) out.push_back(block[size_t(col)]);
    return out;
}

std::vector<int> QrCode::_align_positions() const {
    if (_version == 1) return {};
    const int a = _version / 7 + 2;
    // An even step, counted back from the far edge: version 7 (size 45) has step 16 and gives 6,
    // 22, 38.
    const int step = 2 * ((8 * _version + 3 * a + 5) / (4 * a - 4));
    std::vector<int> out{6};
    for (int i = a - 2; i >= 0; --i) out.push_back(_size - 7 - i * step);
    return out;
}

void QrCode::_set_function(int x, int y, bool dark) {
    _mod[size_t(y)][size_t(x)] = dark ? 1 : 0;
    _fn[size_t(y)][size_t(x)] = 1;
}

void QrCode::_draw_function_patterns() {
    for (int i = 0; i < _size; ++i) {
        _set_function(6, i, i % 2 == 0);
        _set_function(i, 6, i % 2 == 0);
    }
    const int finders[3][2] = {{3, 3}, {_size - 4, 3}, {3, _size - 4}};
    for (const auto& c : finders)
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                int x = c[0] + dx, y = c[1] + dy;
                if (x < 0 || y < 0 || x >= _size || y >= _size) continue;
                // Square rings by distance from the centre: 0 and 1 are the dark core, 2 is light,
                // 3 is dark, and 4 is the light separator, cut off at the symbol's edge.
                int d = std::max(std::abs(dx), std::abs(dy));
                _set_function(x, y, d != 2 && d != 4);
            }
    const std::vector<int> pos = _align_positions();
    const size_t n = pos.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if ((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0)) continue;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    _set_function(pos[i] + dx, pos[j] + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
        }
    // Mask 0 only reserves the format modules in _fn before the codewords are placed; the real
    // bits are drawn once the mask is known.
    _draw_format(0);
    _draw_version();
}

void QrCode::_draw_format(int mask) {
    const uint32_t bits = format_bits(mask);
    auto bit = [&](int i) { return ((bits >> i) & 1) != 0; };
    for (int i = 0; i <= 5; ++i) _set_function(8, i, bit(i));
    _set_function(8, 7, bit(6));
    _set_function(8, 8, bit(7));
    _set_function(7, 8, bit(8));
    for (int i = 9; i < 15; ++i) _set_function(14 - i, 8, bit(i));
    for (int i = 0; i < 8; ++i) _set_function(_size - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i) _set_function(8, _size - 15 + i, bit(i));
    _set_function(8, _size - 8, true);
}

void QrCode::_draw_version() {
    if (_version < 7) return;
    const uint32_t bits = version_bits(_version);
    for (int i = 0; i < 18; ++i) {
        bool dark = ((bits >> i) & 1) != 0;
        int a = _size - 11 + i % 3, b = i / 3;
        _set_function(a, b, dark);
        _set_function(b, a, dark);
    }
}

void QrCode::_draw_codewords(const std::vector<uint8_t>& codewords) {
    size_t i = 0;
    const size_t total_bits = codewords.size() * 8;
    for (int right = _size - 1; right >= 1; right -= 2) {
        // Column 6 is the vertical timing line, so the pairs left of it move over by one.
        if (right == 6) right = 5;
        for (int vert = 0; vert < _size; ++vert) {
            for (int j = 0; j < 2; ++j) {
                int x = right - j;
                // The first pair runs upward and the direction alternates; with right at 8, 5, 3,
                // 1 it is up, down, up, down, so the jump over column 6 keeps the order.
                bool upward = ((right + 1) & 2) == 0;
                int y = upward ? _size - 1 - vert : vert;
                if (_fn[size_t(y)][size_t(x)] || i >= total_bits) continue;
                _mod[size_t(y)][size_t(x)] = (codewords[i >> 3] >> (7 - (i & 7))) & 1;
                ++i;
            }
        }
    }
}

// XOR makes a second call with the same mask undo the first, which _choose_mask relies on.
void QrCode::_apply_mask(int mask) {
    for (int y = 0; y < _size; ++y)
        for (int x = 0; x < _size; ++x)
            if (!_fn[size_t(y)][size_t(x)] && mask_holds(mask, x, y)) _mod[size_t(y)][size_t(x)] ^= 1;
}

int QrCode::penalty(const Matrix& modules) {
    const size_t n = modules.size();
    int score = 0;
    std::vector<uint8_t> column(n);
    for (size_t i = 0; i < n; ++i) score += line_penalty(modules[i]);
    for (size_t x = 0; x < n; ++x) {
        for (size_t y = 0; y < n; ++y) column[y] = modules[y][x];
        score += line_penalty(column);
    }
    for (size_t y = 0; y + 1 < n; ++y)
        for (size_t x = 0; x + 1 < n; ++x) {
            uint8_t c = modules[y][x];
            if (c == modules[y][x + 1] && c == modules[y + 1][x] && c == modules[y + 1][x + 1]) score += 3;
        }
    long dark = 0;
    for (const auto& row : modules)
        for (uint8_t m : row) dark += m;
    const long total = long(n * n);
    // Ten points for each 5% step passed on the way from half dark: 250 dark of 441 gives (590 +
    // 440) / 441 - 1 = 1, so 10.
    if (total > 0) score += int(10 * ((std::labs(20 * dark - 10 * total) + total - 1) / total - 1));
    return score;
}

int QrCode::_choose_mask() {
    int best = 0, best_penalty = 0;
    for (int mask = 0; mask < 8; ++mask) {
        _apply_mask(mask);
        // The format bits count toward the penalty, so each trial needs its own. The loop ends
        // with the data unmasked but the format bits of mask 7 in place, so encode draws them
        // again.
        _draw_format(mask);
        int p = penalty(_mod);
        if (mask == 0 || p < best_penalty) {
            best = mask;
            best_penalty = p;
        }
        _apply_mask(mask);
    }
    return best;
}

QrCode QrCode::_unmasked(std::string_view text, int version) {
    QrCode qr(version);
    qr._draw_function_patterns();
    qr._draw_codewords(interleave(data_codewords(text, version), version));
    return qr;
}

QrCode::Matrix QrCode::encode(std::string_view text) {
    const int version = version_for(text.size());
    if (version == 0) return {};
    QrCode qr = _unmasked(text, version);
    const int mask = qr._choose_mask();
    qr._apply_mask(mask);
    qr._draw_format(mask);
    return qr._mod;
}

int QrCode::chosen_mask(std::string_view text) {
    const int version = version_for(text.size());
    return version == 0 ? -1 : _unmasked(text, version)._choose_mask();
}
