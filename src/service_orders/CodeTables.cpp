#include "CodeTables.h"
