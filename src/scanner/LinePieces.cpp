/*
 * Cuts, slices and spells out a line held as lead, space count and text, treating the three as one
 * run of columns.
 */
#include "scanner/LinePieces.h"

#include <algorithm>

#include "platform/Format.h"

LinePieces LinePieces::Shown() const {
  // A zero byte in the lead drops the spaces and text too; either cut leaves `packed` and `offset`
  // empty.
  if (const size_t zero = lead.find('\0'); zero != std::string_view::npos)
    return {lead.substr(0, zero), 0, {}};
  return {lead, spaces, text.substr(0, text.find('\0'))};
}

void LinePieces::AppendColumns(std::string& out, size_t from, size_t to) const {
  if (from >= to) return;
  if (from < lead.size()) out.append(lead.substr(from, std::min(to, lead.size()) - from));
  const size_t spacesEnd = lead.size() + spaces;
  const size_t spacesFrom = std::max(from, lead.size());
  if (spacesFrom < std::min(to, spacesEnd)) out.append(std::min(to, spacesEnd) - spacesFrom, ' ');
  // With a lead of 9, 12 spaces and columns 5 to 25, four lead characters, 12 spaces and text 0 to
  // 3 are appended.
  if (to > spacesEnd) {
    const size_t textFrom = std::max(from, spacesEnd) - spacesEnd;
    out.append(text.substr(textFrom, to - spacesEnd - textFrom));
  }
}

std::string LinePieces::ToString() const {
  std::string line;
  AppendColumns(line, 0, Length());
  return line;
}

char* WriteOffsetLead(char* out, uint64_t offset) {
  char* const colon = WriteHexAtLeast8(out, offset);
  *colon = ':';
  return colon + 1;
}
