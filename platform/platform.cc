#include "platform/platform.h"

consola* pantalla = nullptr;
dos* sistema = nullptr;
multitarea* tareas = nullptr;
