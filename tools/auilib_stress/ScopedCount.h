#pragma once

// Adds one to `count` while it lives: how many calls of a kind are under way.
class ScopedCount
{
public:
    explicit ScopedCount(int &count)
        : m_count(++count)
    {
    }
    ~ScopedCount() { --m_count; }
    ScopedCount(const ScopedCount &) = delete;
    ScopedCount &operator=(const ScopedCount &) = delete;

private:
    int &m_count;
};
