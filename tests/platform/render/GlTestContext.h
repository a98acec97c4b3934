#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/GraphicsContext.h"

namespace sr::testing {

/// One offscreen GL context for the whole test run (creating one costs tens of
/// milliseconds on llvmpipe). Null, with the reason, when none can be made.
inline GraphicsContext* SharedGlContext(std::string& reason) {
    static std::string error;
    static std::unique_ptr<GraphicsContext> context = [] {
        WindowOptions options;
        options.offscreen = true;
        options.width = 64;
        options.height = 64;
        return GraphicsContext::Create(options, error);
    }();
    reason = error;
    if (context) context->MakeCurrent();
    return context.get();
}

}  // namespace sr::testing

/// Skips the test (with the reason) when no GL context can be had here.
#define SR_REQUIRE_GL()                                                            \
    do {                                                                           \
        std::string glReason;                                                      \
        if (::sr::testing::SharedGlContext(glReason) == nullptr) {                 \
            GTEST_SKIP() << "no OpenGL context in this environment: " << glReason; \
        }                                                                          \
    } while (false)
