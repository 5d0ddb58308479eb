#include "TF_Ordem_Servico_Detalhe.h"
