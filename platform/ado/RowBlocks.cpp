#include "RowBlocks.h"
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {
// Some 200 rows of a wide table each: few blocks per list, little left unused at their ends.
constexpr size_t kBlockSize = 256 * 1024;
constexpr size_t kLargestCarved = kBlockSize / 8;
// Rows keep their words aligned.
constexpr size_t kAlignment = alignof(std::max_align_t);

// Blocks whose rows are all gone. Never destroyed: a row may outlive every static.
struct FreeBlocks {
    std::mutex mutex;
    std::vector<char*> blocks;
};

FreeBlocks& freeBlocks()
{
    static auto* free = new FreeBlocks;
    return *free;
}

char* takeBlock()
{
    {
        FreeBlocks& free = freeBlocks();
        std::lock_guard lock(free.mutex);
        if (!free.blocks.empty()) {
            char* block = free.blocks.back();
            free.blocks.pop_back();
            return block;
        }
    }
    void* block = std::malloc(kBlockSize);
    if (!block) throw std::bad_alloc();
    return static_cast<char*>(block);
}

void keepBlock(char* block)
{
    FreeBlocks& free = freeBlocks();
    std::lock_guard lock(free.mutex);
    free.blocks.push_back(block);
}

struct Carving {
    bool on = false;
    std::shared_ptr<char[]> block;
    size_t used = kBlockSize;
};
thread_local Carving carving;
}

BulkRows::BulkRows() { carving.on = true; }

BulkRows::~BulkRows()
{
    carving = Carving();
    std::vector<char*> unused;
    {
        FreeBlocks& free = freeBlocks();
        std::lock_guard lock(free.mutex);
        unused.swap(free.blocks);
    }
    for (char* block : unused) std::free(block);
}

std::shared_ptr<char[]> carveBulkRow(size_t size)
{
    if (!carving.on || size > kLargestCarved) return nullptr;
    size = (size + kAlignment - 1) / kAlignment * kAlignment;
    if (carving.used + size > kBlockSize) {
        carving.block = std::shared_ptr<char[]>(takeBlock(), keepBlock);
        carving.used = 0;
    }
    // Shares the block's count: the block is kept again when its last row goes.
    std::shared_ptr<char[]> row(carving.block, carving.block.get() + carving.used);
    carving.used += size;
    return row;
}
