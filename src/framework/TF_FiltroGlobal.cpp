#include "TF_FiltroGlobal.h"
