// The floor for the game's start-up and memory (bench/startup.sh runs it beside the game): a bare
// program that opens the same off-screen GL context the headless game opens (SDL's "offscreen"
// video driver, a hidden 540 x 960 window, GL 4.3 core or else 3.3 core), compiles one program,
// draws one frame (a clear and a full-view triangle), waits for the GL to finish it and exits.
// With NAILSALON_TIMING set it prints the same "timing: first-frame" and "timing: run-end" lines
// as the game (wall clock, nanoseconds). Nothing of the game is linked in.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void Timing(const char* what) {
    if (!std::getenv("NAILSALON_TIMING")) return;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::fprintf(stderr, "timing: %s %lld\n", what, static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
}

GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) std::fprintf(stderr, "floor: a shader does not compile\n");
    return s;
}

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: no off-screen video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "floor: no off-screen surface: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = nullptr;
    const int tries[][2] = {{4, 3}, {3, 3}};
    for (auto& t : tries) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t[1]);
        if ((context = SDL_GL_CreateContext(window))) break;
    }
    if (!context) {
        std::fprintf(stderr, "floor: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);

    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, "#version 330 core\n"
                                                      "void main() {\n"
                                                      "    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
                                                      "    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
                                                      "}\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, "#version 330 core\n"
                                                        "out vec4 color;\n"
                                                        "void main() { color = vec4(0.98, 0.86, 0.9, 1.0); }\n"));
    glLinkProgram(program);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, 540, 960);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    Timing("first-frame");
    Timing("run-end");
    // As the game does: the process ends without tearing the driver down piece by piece.
    std::fflush(stderr);
    std::_Exit(0);
}
