#include "TF_Item_Servico_Terceiro.h"
