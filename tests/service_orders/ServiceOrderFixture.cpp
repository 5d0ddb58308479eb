#include "ServiceOrderFixture.h"
