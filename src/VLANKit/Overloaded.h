#pragma once
// A visitor made of lambdas, for std::visit over the case variants.

template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out: clang before 17 does not deduce aggregate templates by itself.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;
