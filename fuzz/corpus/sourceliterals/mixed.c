// Seeds the literal scanner with escaped, joined, universal-character and raw literals.
const char *s = "Temp \xC2\xB0" "C"; // "x"
char c = u'\u03A9';
#include "a.h"
auto r = R"d(raw)d";
