#include "race/PauseMenu.h"

void PauseMenu::handleKey(int key)
{
    (void)key;
}
