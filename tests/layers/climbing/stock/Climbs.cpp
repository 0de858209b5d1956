// A file of the stock library that reaches a library beside it through the folder above: the compiler
// finds it (a quoted include is looked for beside the file first), so the include scan must refuse it.
#include "../reports/ReportModules.h"
