#pragma once
// The formatting routines the listing is written with. Texts are byte strings in the 8-bit
// character set (see Charset1252.h); numbers are appended to a line being built, so that
// writing a line allocates nothing once the line's buffer has grown.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The digits of every hexadecimal number the program writes: upper case, as the listing has
// them (JSON's escapes take the lower-case letters, each this letter with bit 5 set).
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Exactly eight upper-case hexadecimal digits of the 32-bit value: -1 gives FFFFFFFF.
void AppendHex8(std::string& out, uint32_t value);
// The writers put their digits from `out` on and return the end of what they wrote; the
// caller sees to the room (at most 20 characters). Lines are made with them in place.
// Exactly `digits` upper-case hexadecimal digits of the value's low bits.
char* WriteHex(char* out, uint64_t value, int digits);
// At least eight upper-case hexadecimal digits, as many as the value needs beyond that.
char* WriteHexAtLeast8(char* out, uint64_t value);
// Decimal, with a minus sign when negative; no padding, no grouping.
char* WriteDecimal(char* out, int64_t value);
char* WriteUnsignedDecimal(char* out, uint64_t value);

// The same, appended to a text.
void AppendHex8(std::string& out, uint32_t value);
void AppendHex(std::string& out, uint32_t value, int digits);
void AppendDecimal(std::string& out, int64_t value);
void AppendUnsignedDecimal(std::string& out, uint64_t value);

// The quotient numerator / denominator in fixed point with one decimal, rounded half up, with
// `separator` before the decimal. The denominator must not be 0, and the numerator must be
// below 2^59 (any 32-bit value times a million fits).
std::string FormatFixed1(uint64_t numerator, uint64_t denominator, char separator);
// The decimal separator of the user's locale.
char LocaleDecimalSeparator();

// The text without the leading and trailing characters of codes 0 to 32.
std::string_view TrimControl(std::string_view text);
// Equality ignoring the case of the ASCII letters a to z only.
bool SameTextAscii(std::string_view a, std::string_view b);
