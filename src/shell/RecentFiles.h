#pragma once
// The files the structure window showed last, newest first, kept between runs for its
// File > Open Recent menu.

#include <QStringList>
#include <string>

namespace brisquen {

inline constexpr int kMostRecentFiles = 10;

QStringList RecentFiles();
// Puts the file first, once, and forgets the oldest beyond kMostRecentFiles.
void RememberRecentFile(const std::string& path);

}  // namespace brisquen
