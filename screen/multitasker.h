// multitasker.h: cooperation with the multitasker. The probe at start, and the pause that gives up
// the rest of the time slice at the set points of the two long loops.
#pragma once

#include <cstdint>

extern uint8_t dvpresente;  // 1 when the probe found the multitasker; callers of dvpausa test it

uint16_t dvversion();  // 0 when absent, else major number in the high byte, minor in the low
void dvpausa();        // three calls of interrupt 15h: its own stack, pause, our stack again
