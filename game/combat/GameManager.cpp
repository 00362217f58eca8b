#include "game/combat/GameManager.h"
