// real_function.hpp - a non-owning reference to a function of one 4-byte real.
//
// The root finder and the integrator take the function they work on as a
// RealFunction: a plain function `float f(float)` or any callable object (a
// lambda with captures, for instance) converts to it without allocating. The
// reference does not own the callable: it must outlive the call it is passed to,
// which is always the case for a temporary built in the argument list.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

class RealFunction {
public:
    // A plain function.
    RealFunction(float (*fn)(float)) noexcept
        : object_(reinterpret_cast<void*>(fn)), call_(&call_function) {}

    // Any other callable taking and returning something convertible to float.
    template <typename F,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, RealFunction> &&
                                          !std::is_function_v<std::remove_reference_t<F>> &&
                                          std::is_invocable_r_v<float, F&, float>>>
    RealFunction(F&& callable) noexcept
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_(&call_object<std::remove_reference_t<F>>) {}

    float operator()(float x) const { return call_(object_, x); }

private:
    static float call_function(void* object, float x) {
        return reinterpret_cast<float (*)(float)>(object)(x);
    }
    template <typename F>
    static float call_object(void* object, float x) {
        return static_cast<float>((*static_cast<F*>(object))(x));
    }

    void* object_;
    float (*call_)(void*, float);
};
