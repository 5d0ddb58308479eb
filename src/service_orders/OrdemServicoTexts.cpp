#include "OrdemServicoTexts.h"
