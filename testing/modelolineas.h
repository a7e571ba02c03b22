// modelolineas.h: what the line reader is meant to do, written the plain way, for tests to compare
// the reader with.
#pragma once

#include <string>
#include <vector>

// The lines that the line reader hands out for a file: text mode applied to the whole file first
// (CR and NUL dropped, nothing from a Ctrl-Z on), then a buffer of 4096 bytes refilled in whole
// multiples of 512, one plain step after another, as the reader is meant to behave.
std::vector<std::string> lineasesperadas(const std::string& contenido);
