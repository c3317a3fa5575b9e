// Stands in for a game executable in the Windows launcher test. It records
// that it ran, with its command line and working folder, in "started.txt"
// beside itself, and ends at once.
#include <windows.h>

#include <stdio.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR arguments, int show) {
    (void)instance;
    (void)previous;
    (void)arguments;
    (void)show;
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    char* slash = strrchr(path, '\\');
    const size_t folderLength = slash ? (size_t)(slash - path) + 1 : 0;
    const char marker[] = "started.txt";
    if (folderLength + sizeof marker > MAX_PATH) return 1;
    memcpy(path + folderLength, marker, sizeof marker);

    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, folder);
    FILE* file = fopen(path, "w");
    if (!file) return 1;
    fprintf(file, "started\ncommand line: %s\nworking folder: %s\n", GetCommandLineA(), folder);
    fclose(file);
    return 0;
}
