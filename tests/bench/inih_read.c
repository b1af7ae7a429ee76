/* The anchor of the checker's figure: a whole program that reads an INI
 * file with libinih and prints how many pairs it found. Reports, asserts
 * nothing.
 *   inih_read FILE */
#include <ini.h>
#include <stdio.h>

static int countPair(void* user, const char* section, const char* name, const char* value) {
  (void)section;
  (void)name;
  (void)value;
  ++*(long*)user;
  return 1;
}

int main(int argc, char** argv) {
  long pairs = 0;
  if (argc < 2) return 3;
  if (ini_parse(argv[1], countPair, &pairs) < 0) return 3;
  printf("%ld pairs\n", pairs);
  return 0;
}
