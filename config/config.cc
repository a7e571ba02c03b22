#include "config/config.h"

#include <cstdio>

#include "log/lineas.h"
#include "platform/platform.h"
#include "screen/multitasker.h"

char DIRECCI[30];
char SYSOP[80];
char SISTEMA[36];
int16_t MONOCROMO;
int16_t FONDO, TEXTO, REALZADO, REALZADOF, BORDE, BORDEF, AVISO, AVISOF;
int16_t directvideo;
char COSTES[72];
char COSTE_BBS[72];
char COSTE_MES[72];
char COSTE_GRP[72];
char LOG[72];
float PRECIOPASO;
int16_t IMPUESTO;
int16_t INITCONEXION;
char AREA[30];
char NETMAIL[72];

uint8_t entarifas, entipos, enbbs, enfestivos;
int8_t tipoactual;

void reiniciaconfig() {
  DIRECCI[0] = SYSOP[0] = SISTEMA[0] = '\0';
  COSTES[0] = COSTE_BBS[0] = COSTE_MES[0] = COSTE_GRP[0] = LOG[0] = AREA[0] = NETMAIL[0] = '\0';
  MONOCROMO = FONDO = TEXTO = REALZADO = REALZADOF = BORDE = BORDEF = AVISO = AVISOF = 0;
  directvideo = 0;
  PRECIOPASO = 0.0f;
  IMPUESTO = INITCONEXION = 0;
  entarifas = entipos = enbbs = enfestivos = 0;
  tipoactual = 0;
}

void leeconfig() {
  ficherolineas* f = abrelineas("NIVARO.CFG");
  if (!f) {
    char texto[64];
    std::snprintf(texto, sizeof texto, "\r\n\nNIVARO.CFG no encontrado.%c%c\n", 7, 7);
    sistema->errorestandar(texto);
    sistema->termina(255);
  }
  while (char* linea = leelinea(f)) {
    lineaconfig(linea);
    if (dvpresente == 1) dvpausa();
  }
  cierralineas(f);
}

void lineaconfig(char*) {}
