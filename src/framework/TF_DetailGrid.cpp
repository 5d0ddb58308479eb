#include "TF_DetailGrid.h"
