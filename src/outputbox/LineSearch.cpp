/*
 * Searches a line by comparing single bytes, both sides folded through one table that the
 * constructor fills. The constructor also turns the sought text into folded bytes and notes
 * whether it can match and whether it is all spaces. `Find` then cuts the possible starts into
 * stretches and tests each in the cheapest way its place in the line allows.
 */
#include "outputbox/LineSearch.h"

#include <algorithm>

#include "platform/Charset1252.h"

LineSearch::LineSearch(const QString& text) {
  for (int byte = 0; byte < 256; ++byte)
    fold_[static_cast<size_t>(byte)] = FoldCase1252(static_cast<unsigned char>(byte));
  for (const QChar c : text) {
    unsigned char byte = 0;
    // A zero ends a shown line, so no shown line holds one.
    if (!UnicodeToCp1252(c.unicode(), byte) || byte == 0) canMatch_ = false;
    pattern_ += static_cast<char>(fold_[byte]);
    if (byte != ' ') allSpaces_ = false;
  }
  if (pattern_.empty()) canMatch_ = false;
}

// Reads through `At` because a match here may cross from one piece of the line into the next.
bool LineSearch::MatchesAt(const LinePieces& shown, size_t start) const {
  for (size_t i = 0; i < pattern_.size(); ++i)
    if (fold_[static_cast<unsigned char>(shown.At(start + i))] !=
        static_cast<unsigned char>(pattern_[i]))
      return false;
  return true;
}

// Needs a pattern that isn't empty and lies wholly in `text` from `start`; `Find` ensures both
// before calling.
bool LineSearch::MatchesInText(std::string_view text, size_t start) const {
  if (fold_[static_cast<unsigned char>(text[start])] != static_cast<unsigned char>(pattern_[0]))
    return false;
  for (size_t i = 1; i < pattern_.size(); ++i)
    if (fold_[static_cast<unsigned char>(text[start + i])] !=
        static_cast<unsigned char>(pattern_[i]))
      return false;
  return true;
}

std::optional<size_t> LineSearch::Find(const LinePieces& shown, size_t from, size_t to,
                                       bool forward) const {
  const size_t m = pattern_.size();
  const size_t length = shown.Length();
  if (!canMatch_ || m > length) return std::nullopt;
  // The last start ends a match exactly at the line's end: length 10 and m 3 allow starts 0 to 7,
  // so `to` is at most 8. The check of `m > length` above keeps the subtraction from wrapping.
  to = std::min(to, length - m + 1);
  if (from >= to) return std::nullopt;

  // The starts fall into four stretches, in the order of the line: in the lead; wholly inside
  // the run of spaces, where only a text of spaces can match and then everywhere; late in the
  // run, so that the match reaches past it; and in the text.
  const size_t lead = shown.lead.size();
  const size_t textStart = lead + shown.spaces;
  // With a lead of 4, 10 spaces and m 3 this is 12: start 11 covers the last three spaces, while
  // 12 and 13 reach the text.
  const size_t lateSpaces = lead + (shown.spaces >= m ? shown.spaces - m + 1 : 0);
  enum class Kind { Compare, InsideSpaces, InText };
  struct Stretch {
    size_t begin, end;
    Kind kind;
  };
  const Stretch stretches[] = {{0, lead, Kind::Compare},
                               {lead, lateSpaces, Kind::InsideSpaces},
                               {lateSpaces, textStart, Kind::Compare},
                               {textStart, length, Kind::InText}};

  const auto search = [&](const Stretch& s) -> std::optional<size_t> {
    const size_t begin = std::max(s.begin, from);
    const size_t end = std::min(s.end, to);
    if (begin >= end) return std::nullopt;
    switch (s.kind) {
      case Kind::InsideSpaces:
        // All starts here give the same answer, so none is compared.
        if (!allSpaces_) return std::nullopt;
        return forward ? begin : end - 1;
      case Kind::Compare:
        for (size_t i = 0; i < end - begin; ++i) {
          const size_t start = forward ? begin + i : end - 1 - i;
          if (MatchesAt(shown, start)) return start;
        }
        return std::nullopt;
      case Kind::InText:
        for (size_t i = 0; i < end - begin; ++i) {
          const size_t start = forward ? begin + i : end - 1 - i;
          if (MatchesInText(shown.text, start - textStart)) return start;
        }
        return std::nullopt;
    }
    return std::nullopt;
  };
  if (forward) {
    for (const Stretch& s : stretches)
      if (const auto found = search(s)) return found;
  } else {
    // Last stretch first, each searched from its end, so the first hit is the line's last match.
    for (auto s = std::rbegin(stretches); s != std::rend(stretches); ++s)
      if (const auto found = search(*s)) return found;
  }
  return std::nullopt;
}
