#pragma once

// A one-line progress bar for a terminal: redrawn in place, only when the shown percentage moves.

#include <ostream>

class ProgressBar
{
public:
    ProgressBar (std::ostream& stream, bool enabled);
    ~ProgressBar();

    void update (double proportion);
    void finish();

private:
    std::ostream& out;
    bool enabled;
    int lastPercent = -1;
    bool drawn = false;
};
