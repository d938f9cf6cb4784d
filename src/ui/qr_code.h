#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// Turns a short text into the modules of a QR Code Model 2 symbol: byte mode, error-correction level
// M, versions 1 to 9 (the join link needs no more). Only the modules: the quiet zone, the scale and the
// colours are the caller's.
class QrCode {
public:
    using Matrix = std::vector<std::vector<uint8_t>>; // rows from the top, 1 = dark

    static constexpr int MAX_VERSION = 9;
    static constexpr int MAX_BYTES = 180;

    // The symbol for the text's UTF-8 bytes; empty when they are more than MAX_BYTES.
    static Matrix encode(std::string_view text);

    // The pieces of the standard the encoder is built from, open so they can be checked on their own.
    // The smallest version that holds `bytes` bytes, or 0.
    static int version_for(size_t bytes);
    static int size_for(int version) { return 4 * version + 17; }
    // The 15 format bits of level M with that mask, as drawn (masked with 0x5412).
    static uint32_t format_bits(int mask);
    // The 18 version bits (version 7 and up).
    static uint32_t version_bits(int version);
    // The Reed-Solomon error-correction codewords of one block.
    static std::vector<uint8_t> ecc(const std::vector<uint8_t>& data, int ecc_count);
    // The data codewords of the text in that version (mode, count, bytes, terminator, padding).
    static std::vector<uint8_t> data_codewords(std::string_view text, int version);
    // Data and error-correction codewords of every block, interleaved in transmission order.
    static std::vector<uint8_t> interleave(const std::vector<uint8_t>& data, int version);
    // The penalty of a finished matrix.
    static int penalty(const Matrix& modules);
    // The mask the encoder chose for `text` (the one with the lowest penalty, ties to the lower); -1 when
    // the text is too long.
    static int chosen_mask(std::string_view text);

private:
    static constexpr std::array<int, 10> _ECC_PER_BLOCK = {0, 10, 16, 26, 18, 24, 16, 18, 22, 22};
    static constexpr std::array<int, 10> _BLOCKS = {0, 1, 1, 1, 2, 2, 4, 4, 4, 5};
    static constexpr uint32_t _ECL_BITS = 0; // level M

    explicit QrCode(int version);
    // The symbol with its function patterns and codewords, before any mask.
    static QrCode _unmasked(std::string_view text, int version);
    static int _raw_modules(int version);
    static int _data_codewords(int version);
    std::vector<int> _align_positions() const;
    void _set_function(int x, int y, bool dark);
    void _draw_function_patterns();
    void _draw_format(int mask);
    void _draw_version();
    void _draw_codewords(const std::vector<uint8_t>& codewords);
    void _apply_mask(int mask);
    int _choose_mask();

    int _version;
    int _size;
    Matrix _mod;
    Matrix _fn;
};
