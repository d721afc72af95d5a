// Built with the processor's layer (which holds the preset library), this reaches up into the
// looks of the editor's side: it must not compile.
#include "looks/ButtonLAF.h"
