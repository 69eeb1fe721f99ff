// The import window: a text file of new names, one per line, copied into the
// main file list's new-name column by position.
#pragma once

#include <cstddef>
#include <string>

namespace vel::nameimport {

// The most a name list may hold to be read: some hundred thousand names, far
// beyond any folder's, and a list the import window can still show.
constexpr size_t kMostListBytes = 16u << 20;

// "列表中新文件名数目：" and the number of lines, empty ones included; when
// `names` of them are not empty, a second line says how to rename by them.
std::string countLabel(size_t lines, size_t names);

void fillList();  // the import window was created: ask for the file, list it
void accept();    // "确定": write the lines into the file list, close
void forget();    // the end of the program: releases the imported lines

}  // namespace vel::nameimport
