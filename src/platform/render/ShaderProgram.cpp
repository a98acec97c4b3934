/*
 * Turns a pair of shader sources into one linked GL program. Build compiles both stages through
 * Compile, links them and keeps just the program name; a failure at any stage leaves that name 0
 * and puts the stage and the driver's log into the error text. The GL calls here need a current
 * context, the destructor's included while a program is held.
 */
#include "platform/render/ShaderProgram.h"

#include <vector>

namespace sr {
namespace {

// Returns a shader that the caller must delete, or 0 with the driver's message in `log`, which is
// left alone on success.
GLuint Compile(GLenum stage, const char* source, std::string& log) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing zero. Keeping at least one zeroed byte makes the
    // buffer a valid empty string when the driver has no message.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log = text.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() { Release(); }

void ShaderProgram::Release() {
    if (program_ != 0) glDeleteProgram(program_);
    program_ = 0;
}

bool ShaderProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
                          std::string& error) {
    // The old program goes first, so a failed rebuild leaves no program rather than the previous
    // one.
    Release();
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (vs == 0) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (fs == 0) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // GL keeps an attached shader alive until its program is deleted, so this gives up the names
    // early without harming the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program_, static_cast<GLsizei>(text.size()), nullptr, text.data());
    // The log belongs to the program, so it is read before the release below.
    error = std::string(name) + " link: " + text.data();
    Release();
    return false;
}

}  // namespace sr
