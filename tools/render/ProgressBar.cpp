/*
 * Draws a 40-character bar on one terminal line using carriage returns. update() redraws only when
 * the whole-number percentage changes; hide() blanks the line and forgets the last percentage so
 * the next update redraws; finish(), also run by the destructor, ends the line once.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <string>

ProgressBar::ProgressBar (std::ostream& stream, bool isEnabled) : out (stream), enabled (isEnabled) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update (double proportion)
{
    if (! enabled)
        return;

    const int percent = std::clamp ((int) (proportion * 100.0), 0, 100);
    if (percent == lastPercent)
        return;
    lastPercent = percent;

    const int filled = percent * width / 100;
    out << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ') << "] "
        << percent << "%" << std::flush;
    drawn = true;
}

void ProgressBar::hide()
{
    if (drawn)
        out << "\r" << std::string (width + 7, ' ') << "\r" << std::flush;
    drawn = false;
    lastPercent = -1;
}

void ProgressBar::finish()
{
    if (drawn)
        out << "\n" << std::flush;
    drawn = false;
}
