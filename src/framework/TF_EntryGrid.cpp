#include "TF_EntryGrid.h"
