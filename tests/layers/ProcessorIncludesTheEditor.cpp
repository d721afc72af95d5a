// Built with the processor's layer, this reaches up into the editor above it: it must not compile.
#include "editor/PluginEditor.h"
