#include "TF_Servico_Terceiro.h"
