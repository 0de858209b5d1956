#include "RowStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace ardeno::db {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr unsigned char kWide = 1; // four-byte column offsets
constexpr std::size_t kNarrowLimit = std::numeric_limits<std::uint16_t>::max();

} // namespace

void RowStore::reset(int columns)
{
    m_columns = std::max(columns, 0);
    m_bitmapBytes = (static_cast<std::size_t>(m_columns) + 7) / 8;
    m_blocks.clear();
    m_rows.clear();
}

char* RowStore::reserve(std::size_t bytes, Location& where)
{
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < bytes) {
        if (m_blocks.size() >= std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("RowStore: too many blocks");
        Block block;
        block.capacity = std::max(kBlockBytes, bytes);
        block.data = std::make_unique_for_overwrite<char[]>(block.capacity);
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    where.block = static_cast<std::uint32_t>(m_blocks.size() - 1);
    where.offset = static_cast<std::uint32_t>(block.used); // a block never exceeds 4 GiB but for one row
    char* out = block.data.get() + block.used;
    block.used += bytes;
    return out;
}

void RowStore::append(const char* const* values, const unsigned long* lengths)
{
    const auto n = static_cast<std::size_t>(m_columns);
    std::size_t dataBytes = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (values[i])
            dataBytes += lengths[i];
    const bool wide = dataBytes > kNarrowLimit;
    if (wide && dataBytes > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("RowStore: row larger than 4 GiB");
    const std::size_t offsetBytes = wide ? 4 : 2;
    const std::size_t header = 1 + m_bitmapBytes + n * offsetBytes;
    Location where;
    char* out = reserve(header + dataBytes, where);
    out[0] = static_cast<char>(wide ? kWide : 0);
    auto* bitmap = reinterpret_cast<unsigned char*>(out + 1);
    std::memset(bitmap, 0, m_bitmapBytes);
    char* ends = out + 1 + m_bitmapBytes;
    char* data = out + header;
    std::uint32_t end = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (values[i]) {
            const auto len = static_cast<std::uint32_t>(lengths[i]);
            if (len > 0)
                std::memcpy(data + end, values[i], len);
            end += len;
        } else {
            bitmap[i / 8] = static_cast<unsigned char>(bitmap[i / 8] | (1U << (i % 8)));
        }
        if (wide) {
            std::memcpy(ends + i * 4, &end, 4);
        } else {
            const auto narrow = static_cast<std::uint16_t>(end);
            std::memcpy(ends + i * 2, &narrow, 2);
        }
    }
    m_rows.push_back(where);
}

void RowStore::finish()
{
    if (m_blocks.empty())
        return;
    Block& last = m_blocks.back();
    if (last.capacity - last.used < kBlockBytes / 8)
        return;
    auto smaller = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(last.used, 1));
    if (last.used > 0)
        std::memcpy(smaller.get(), last.data.get(), last.used);
    last.data = std::move(smaller);
    last.capacity = std::max<std::size_t>(last.used, 1);
    m_rows.shrink_to_fit();
}

RowStore::Cell RowStore::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return {};
    const Location where = m_rows[static_cast<std::size_t>(row)];
    const char* base = m_blocks[where.block].data.get() + where.offset;
    const auto c = static_cast<std::size_t>(column);
    const auto* bitmap = reinterpret_cast<const unsigned char*>(base + 1);
    if ((bitmap[c / 8] >> (c % 8)) & 1U)
        return {};
    const bool wide = (static_cast<unsigned char>(base[0]) & kWide) != 0;
    const char* ends = base + 1 + m_bitmapBytes;
    const std::size_t header = 1 + m_bitmapBytes + static_cast<std::size_t>(m_columns) * (wide ? 4 : 2);
    std::size_t begin = 0;
    std::size_t end = 0;
    if (wide) {
        std::uint32_t e = 0;
        std::memcpy(&e, ends + c * 4, 4);
        end = e;
        if (c > 0) {
            std::memcpy(&e, ends + (c - 1) * 4, 4);
            begin = e;
        }
    } else {
        std::uint16_t e = 0;
        std::memcpy(&e, ends + c * 2, 2);
        end = e;
        if (c > 0) {
            std::memcpy(&e, ends + (c - 1) * 2, 2);
            begin = e;
        }
    }
    return {base + header + begin, end - begin};
}

std::size_t RowStore::bytesUsed() const
{
    std::size_t bytes = m_rows.capacity() * sizeof(Location);
    for (const Block& block : m_blocks)
        bytes += block.capacity;
    return bytes;
}

} // namespace ardeno::db
