// penroute_rawprint: the plain loop that Penroute's throughput is measured against, and a look
// at what the system offers.
//   penroute_rawprint list                  the "devices" section of the system profile (exit
//                                           1, saying so, when it is empty)
//   penroute_rawprint send PRINTER FILE     FILE as one RAW job in 28672-byte WritePrinter
//                                           calls; prints bytes, seconds and MiB/s
//   penroute_rawprint delete PRINTER        removes the printer from the system's list (as
//                                           when it is renamed or uninstalled)
#include <windows.h>
#include <winspool.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
const DWORD kChunk = 28672;

// An empty list is said so (exit 1): no print system, or one without any printer.
int List() {
    std::vector<char> keys(1 << 16);
    DWORD n = GetProfileStringA("devices", nullptr, "", keys.data(), (DWORD)keys.size());
    if (n == 0 || keys[0] == '\0') {
        fprintf(stderr, "penroute_rawprint: the system offers no printer (no print system reached, or "
                        "it has no queue)\n");
        return 1;
    }
    for (const char* p = keys.data(); p < keys.data() + n && *p; p += strlen(p) + 1) {
        char value[1024] = "";
        GetProfileStringA("devices", p, "", value, sizeof value);
        printf("%s=%s\n", p, value);
    }
    return 0;
}

int Send(const char* printer, const char* path) {
    HANDLE hFile = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return fprintf(stderr, "can't open %s\n", path), 1;
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterA((char*)printer, &hPrinter, nullptr)) return fprintf(stderr, "OpenPrinter failed %lu\n", GetLastError()), 1;
    DOC_INFO_1A info{};
    info.pDocName = (char*)"penroute_rawprint";
    info.pDatatype = (char*)"RAW";
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    if (!StartDocPrinterA(hPrinter, 1, (BYTE*)&info)) return fprintf(stderr, "StartDocPrinter failed %lu\n", GetLastError()), 1;
    std::vector<char> buffer(kChunk);
    long long total = 0;
    int ok = 1;
    for (;;) {
        DWORD got = 0, written = 0;
        if (!ReadFile(hFile, buffer.data(), kChunk, &got, nullptr)) { ok = 0; break; }
        if (got == 0) break;
        if (!WritePrinter(hPrinter, buffer.data(), got, &written) || written != got) { ok = 0; break; }
        total += got;
    }
    if (!ok) AbortPrinter(hPrinter);
    BOOL ended = EndDocPrinter(hPrinter);
    QueryPerformanceCounter(&t1);
    ClosePrinter(hPrinter);
    CloseHandle(hFile);
    double seconds = (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
    printf("bytes %lld seconds %.3f MiB/s %.1f ended %d\n", total, seconds, total / 1048576.0 / seconds, ended ? 1 : 0);
    return ok && ended ? 0 : 1;
}
int Delete(const char* printer) {
    HANDLE hPrinter = nullptr;
    PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterA((char*)printer, &hPrinter, &defaults)) return fprintf(stderr, "OpenPrinter failed %lu\n", GetLastError()), 1;
    BOOL ok = DeletePrinter(hPrinter);
    ClosePrinter(hPrinter);
    return ok ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "list") == 0) return List();
    if (argc >= 4 && strcmp(argv[1], "send") == 0) return Send(argv[2], argv[3]);
    if (argc >= 3 && strcmp(argv[1], "delete") == 0) return Delete(argv[2]);
    fprintf(stderr, "usage: penroute_rawprint list | send PRINTER FILE | delete PRINTER\n");
    return 2;
}
