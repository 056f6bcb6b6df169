#include "Dmform.h"
