#include "TF_PesquisaGlobal.h"
