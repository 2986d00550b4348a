#pragma once

#include <QString>

// The tree's folders live in one generated file: a compile definition holding the path would
// make every test object differ between checkouts and defeat the compiler cache.
QString sourcePath(const char* relative = "");
QString binaryPath(const char* relative = "");
