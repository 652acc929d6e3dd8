/*
 * Times writing vertices through the token file routines and reading them back, once as text
 * through a scratch file and once through a block of memory. Both runs share the same writer and
 * reader, so they differ only in where the data goes.
 */
#include "kernel/TokenFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace token_file_bench
{
namespace
{
const char* VertexToken(int token)
{
    return token == 0 ? "Vertex" : nullptr;
}

int Quiet(int, const char*, const char*)
{
    return 0;
}

std::string ScratchPath()
{
    // The process id keeps simultaneous runs apart.
    return "/tmp/orvane-bench-" + std::to_string(getpid()) + ".orv";
}

// A model file's bulk: one token and three coordinates per vertex.
void WriteVertices(ioFile* f, int n)
{
    for (int i = 0; i < n; ++i)
    {
        ioWriteToken(f, 0, 2);
        // Seventeen significant digits bring a double back exactly; vertex 3 is written as 1.5
        // -0.75 0.375.
        ioPrintf(f, " %.17g %.17g %.17g\n", i * 0.5, -i * 0.25, i * 0.125);
    }
}

void ReadVertices(ioFile* f, int n)
{
    Vec3D v;
    // Stops early at the first token that isn't a vertex.
    for (int i = 0; i < n && ioReadToken(f) == 0; ++i)
        ioReadVec3(f, v);
    benchmark::DoNotOptimize(v);
}

void BM_TokenFileAsciiRoundTrip(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string path = ScratchPath();
    for (auto _ : state)
    {
        ioFilePtr w = ioOpenWrite(path.c_str(), "Orvane", 8, 10, kIoAscii, VertexToken, Quiet, nullptr);
        WriteVertices(w.get(), n);
        // Closed before the file is opened again, so that everything written is there to read.
        ioClose(w);
        ioFilePtr r = ioOpenRead(path.c_str(), "Orvane", 8, 10, VertexToken, Quiet);
        ReadVertices(r.get(), n);
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TokenFileAsciiRoundTrip)->Arg(100000);

void BM_TokenFileMemoryRoundTrip(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state)
    {
        // Declared before the reader, so it is destroyed after it and the data outlives the
        // reading.
        MemBlock block;
        ioFilePtr w = ioOpenWrite(nullptr, nullptr, 8, 10, kIoMemory, VertexToken, Quiet, &block);
        WriteVertices(w.get(), n);
        ioClose(w);
        ioFilePtr r = ioOpenRead(nullptr, nullptr, 8, 10, VertexToken, Quiet, block.mData, block.mSize);
        ReadVertices(r.get(), n);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TokenFileMemoryRoundTrip)->Arg(100000);
}  // namespace
}  // namespace token_file_bench
