#pragma once

#include <memory>
#include <type_traits>
#include <utility>

// A vector allocator under which resize leaves new records of a trivial type unwritten: a big
// table that a pass fills on a few threads right after would otherwise be written twice, the first
// time, with every fresh page's first touch, on the calling thread alone.
template <class T, class Base = std::allocator<T>>
class DefaultInitAllocator : public Base
{
    using Traits = std::allocator_traits<Base>;

public:
    template <class U>
    struct rebind
    {
        using other = DefaultInitAllocator<U, typename Traits::template rebind_alloc<U>>;
    };

    using Base::Base;
    DefaultInitAllocator() = default;

    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        Traits::construct(static_cast<Base&>(*this), place, std::forward<Args>(args)...);
    }
};

// A vector whose resize does not clear what it adds.
template <class T>
using UninitVector = std::vector<T, DefaultInitAllocator<T>>;
