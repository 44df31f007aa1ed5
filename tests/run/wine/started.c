/* The course application of the end-to-end run under Wine: writes the command
   line it was started with beside itself, in started.txt. */
#include <stdio.h>
#include <windows.h>

int main(void) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
  while (length > 0 && path[length - 1] != '\\') --length;
  lstrcpyA(path + length, "started.txt");
  FILE *out = fopen(path, "w");
  if (!out) return 1;
  fprintf(out, "%s\n", GetCommandLineA());
  return fclose(out) == 0 ? 0 : 1;
}
