// Built with the DSP layer, this reaches up into the equaliser above it: it must not compile.
#include "equaliser/HaldenBandFilter.h"
