#pragma once

#include <GL/glcorearb.h>

#include <string>
#include <string_view>

namespace sr {

/// A linked GL program from a vertex and a fragment source.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; false with the compiler's log in `error`.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
               std::string& error);
    void Release();

    GLuint id() const { return program_; }
    void Use() const { glUseProgram(program_); }
    /// Location of a uniform, -1 when the program has none of that name
    /// (look locations up once, not per frame).
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace sr
