// MD5 throughput over a 256 MiB buffer, side by side with the system's md5sum on the same bytes
// (read from a file in the page cache). Compare the two bytes_per_second figures. Each checks that
// it hashed the whole buffer: its digest is the buffer's.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "Md5.h"
#include "QuonBenchmark.h"

namespace {

const size_t kSize = 256u << 20;
// The MD5 of the 256 MiB that Data() makes.
const char kDigest[] = "2a40ea56360d1bbc7f28b549878536af";

// The buffer is never freed: the system takes it back at the process's end. Freed by a static's
// destructor, it would be freed after wine has begun to end the process, and wine kills a process
// whose end takes over a second (code 137): 256 MiB on a loaded machine can.
const std::vector<BYTE>& Data()
{
    static const std::vector<BYTE>* pData = [] {
        auto* pv = new std::vector<BYTE>(kSize);
        DWORD x = 12345;
        for (auto& b : *pv) {
            x = x * 22695477u + 1u;
            b = (BYTE)(x >> 16);
        }
        return pv;
    }();
    return *pData;
}

// The data written once to a scratch file; returns its Unix path.
const std::string& DataFile()
{
    static std::string unixPath = [] {
        std::string path = quontest::ScratchFolder("md5bench") + "\\data.bin";
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(h, Data().data(), (DWORD)kSize, &written, nullptr);
        CloseHandle(h);
        std::string u = path.substr(2);
        for (auto& c : u) {
            if (c == '\\')
                c = '/';
        }
        return u;
    }();
    return unixPath;
}

std::string Hex(const BYTE* digest)
{
    char sz[33];
    BytesToHex(sz, digest, 16);
    for (char* p = sz; *p; ++p)
        *p = (char)tolower((unsigned char)*p);
    return sz;
}

void BM_Md5Buffer(benchmark::State& state)
{
    const auto& data = Data();
    BYTE digest[16];
    for (auto _ : state) {
        memset(digest, 0, sizeof(digest));
        MD5Digest(digest, data.data(), data.size());
        benchmark::DoNotOptimize(digest);
        quontest::RequireDone(Hex(digest) == kDigest, "BM_Md5Buffer", "the digest " + Hex(digest) + " is not the buffer's");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kSize);
    state.SetLabel(Hex(digest));
}
BENCHMARK(BM_Md5Buffer)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_SystemMd5sum(benchmark::State& state)
{
    std::string command = "md5sum '" + DataFile() + "'";
    std::string digest;
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        char line[256] = {};
        bool bRead = pipe != nullptr && fgets(line, sizeof(line), pipe) != nullptr;
        if (pipe)
            pclose(pipe);
        quontest::RequireDone(bRead, "BM_SystemMd5sum", "md5sum did not run");
        digest.assign(line, strnlen(line, 32));
        quontest::RequireDone(digest == kDigest, "BM_SystemMd5sum", "md5sum's digest " + digest + " is not the buffer's");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kSize);
    state.SetLabel(digest);
}
BENCHMARK(BM_SystemMd5sum)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
