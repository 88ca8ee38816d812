#pragma once

#include <cstddef>
#include <string>

#include "platform/progress.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// The usage text for n entries in use: n / capacity x 100, halves to even, and " %".
std::string bufferUsageText(std::size_t n, std::size_t capacity);

// Shows that text in the main window's label BuffNutz.
void ShowBufferUsage(Progress& progress, const PlotBuffer& buffer, std::size_t n);

// The message box text for a job that did not fit, naming the capacity and how to raise it.
std::string bufferFullText(std::size_t capacity);

}  // namespace talvoren
