/*
 * Checks the deadline path of ejecutanivaro with a shell script that sleeps far longer than its
 * one-second limit, pointing NIVARO_BIN at it for that one call.
 */
#include "testing/programa.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

// A program that never ends is killed at the deadline, and the test that ran it fails.
TEST(ejecutanivaro, ProgramThatHangsIsKilledAndFails) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  ASSERT_FALSE(d.empty());
  std::string cuelga = d + "/cuelga";
  // exec keeps the shell's process id, so the number in pid is that of the sleep that gets killed.
  escribefichero(cuelga, "#!/bin/sh\necho $$ >pid\nexec sleep 300\n");
  ASSERT_EQ(0, ::chmod(cuelga.c_str(), 0755));
  const char* antes = std::getenv("NIVARO_BIN");
  std::string guardado = antes ? antes : "";
  ::setenv("NIVARO_BIN", cuelga.c_str(), 1);
  resultado r{};
  auto inicio = std::chrono::steady_clock::now();
  EXPECT_NONFATAL_FAILURE(r = ejecutanivaro(d, {}, 1), "was killed");
  auto tardado = std::chrono::steady_clock::now() - inicio;
  if (antes)
    ::setenv("NIVARO_BIN", guardado.c_str(), 1);
  else
    ::unsetenv("NIVARO_BIN");
  EXPECT_EQ(-1, r.codigo);
  EXPECT_LT(tardado, std::chrono::seconds(10));
  long pid = std::atol(leefichero(d + "/pid").c_str());
  ASSERT_GT(pid, 0);
  // Signal 0 only probes; an unreaped child would still be found and give 0.
  EXPECT_EQ(-1, ::kill(static_cast<pid_t>(pid), 0));  // gone, and waited for
  EXPECT_EQ(ESRCH, errno);
}
