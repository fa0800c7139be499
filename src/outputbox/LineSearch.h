#pragma once
// Finds a piece of text in lines kept in pieces, ignoring case as a person searching a listing
// expects, without spelling a line out: a run of spaces is matched by its width, so a line
// indented by a hundred thousand spaces costs no more to search than one indented by two.

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "outputbox/LineStore.h"

class LineSearch {
 public:
  explicit LineSearch(const QString& text);

  // False for an empty text, and for one holding a character that no line can hold.
  bool CanMatch() const { return canMatch_; }
  size_t Length() const { return pattern_.size(); }

  // Where in the shown line the first match (or, backwards, the last) starts, among the
  // starts from `from` to before `to`; only matches that lie wholly in the line count.
  std::optional<size_t> Find(const LinePieces& shown, size_t from, size_t to, bool forward) const;

 private:
  bool MatchesAt(const LinePieces& shown, size_t start) const;
  bool MatchesInText(std::string_view text, size_t start) const;

  std::string pattern_;  // folded to lower case
  std::array<unsigned char, 256> fold_{};
  bool canMatch_ = true;
  bool allSpaces_ = true;
};
