/*
 * Turns the bytes at the cursor into one line of text, adding a signed and unsigned pair for each
 * width the bytes reach and a FourCC from four bytes up.
 */
#include "shell/CursorValues.h"

#include "shell/NumberTexts.h"
#include "shell/TreeCellTexts.h"

namespace brisquen {

namespace {

uint64_t LittleEndian(std::span<const unsigned char> bytes, size_t count) {
  uint64_t value = 0;
  // The byte is widened before the shift, since byte 7 moves by 56 bits, more than an int holds.
  for (size_t i = 0; i < count; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

// The value of `count` bytes read as a signed number of that width.
int64_t Signed(uint64_t value, size_t count) {
  // At eight bytes the subtraction below could overflow, so the value is converted directly. Below
  // that, one byte 0xFF gives 0xFF ^ 0x80 = 127, and 127 - 128 = -1.
  if (count == 8) return static_cast<int64_t>(value);
  const uint64_t sign = uint64_t{1} << (8 * count - 1);
  return static_cast<int64_t>(value ^ sign) - static_cast<int64_t>(sign);
}

}  // namespace

QString InspectedValues(uint64_t offset, std::span<const unsigned char> bytes) {
  QString text = QStringLiteral("0x%1 (%2)").arg(OffsetText(offset)).arg(offset);
  for (const size_t width : {size_t{1}, size_t{2}, size_t{4}, size_t{8}}) {
    if (bytes.size() < width) break;
    const uint64_t value = LittleEndian(bytes, width);
    text += QStringLiteral("   u%1 %2  i%1 %3").arg(width * 8).arg(value).arg(Signed(value, width));
  }
  if (bytes.size() >= 4)
    text += QStringLiteral("   FourCC ") + IdText(static_cast<uint32_t>(LittleEndian(bytes, 4)));
  return text;
}

CursorValues::CursorValues() {
  setObjectName("CursorValues");
  setAccessibleName(QStringLiteral("The bytes at the cursor"));
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setWordWrap(true);
}

void CursorValues::ShowAt(uint64_t offset, std::span<const unsigned char> bytes) {
  setText(InspectedValues(offset, bytes));
}

}  // namespace brisquen
