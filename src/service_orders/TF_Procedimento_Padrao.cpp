#include "TF_Procedimento_Padrao.h"
