/* A program of the end-to-end run under Wine (the course's Reader, the media
   setup): writes the command line it was started with beside itself, in
   <its file name>.started. */
#include <stdio.h>
#include <windows.h>

int main(void) {
  char path[MAX_PATH + 8];
  DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  lstrcpyA(path + length, ".started");
  FILE *out = fopen(path, "w");
  if (!out) return 1;
  fprintf(out, "%s\n", GetCommandLineA());
  return fclose(out) == 0 ? 0 : 1;
}
