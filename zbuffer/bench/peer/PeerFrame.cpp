/*
 * Renders a scene through OSMesa in two passes and times it. Open makes the context, then the two
 * framebuffers, then the programs, and stores in the programs every uniform that stays the same
 * between frames. Draw optionally uploads the geometry, shades the triangles into the large
 * sub-pixel target, filters that target down into the image target and reads the image back to
 * memory. The passes share the one GL context and its bindings, so each sets the state that the
 * other changes. The scene is held by pointer and must outlive the object.
 */
#include "PeerFrame.h"
// Has to stand before the first GL header, because glext.h declares the newer entry points as
// functions only when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <chrono>
#include <cmath>

namespace peer {

namespace {

// World-space position and normal to the fragment shader.
const char kShadeVertex[] = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
void main() {
    worldPosition = position;
    worldNormal = normal;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

// The engine's light model per sub-pixel: L runs from the light to the point, a light adds
// its diffuse term where -N.L > 0 and its highlight (R = L reflected about N, -R.V to the
// shininess) where that is above 1e-5; point lights fade by 1 / ((d - dmin) k + 1). The camera
// light (a quarter of the sun's colour, whether the sun is on or not) shines along the view ray
// V and adds its diffuse term only.
const char kShadeFragment[] = R"(#version 330 core
const int kMaxLights = 8;
in vec3 worldPosition;
in vec3 worldNormal;
uniform vec3 eye;
uniform vec3 ambientLight;
uniform vec3 sunDirection;
uniform vec3 sunColour;
uniform vec3 cameraLightColour;
uniform int lightCount;
uniform vec3 lightPosition[kMaxLights];
uniform vec3 lightColour[kMaxLights];
uniform vec2 lightFalloff[kMaxLights];  // minimum distance, attenuation
uniform bool specularOn;
uniform vec3 materialColour;
uniform vec3 materialAmbient;
uniform vec3 materialSpecularColour;
uniform vec3 materialTerms;  // diffuse, specular, shininess
out vec4 fragmentColour;

vec3 Diffuse(vec3 N, vec3 L, vec3 colour) {
    float d = -dot(N, L);
    return d > 0.0 ? materialColour * colour * (d * materialTerms.x) : vec3(0.0);
}

vec3 Light(vec3 N, vec3 V, vec3 L, vec3 colour) {
    float d = -dot(N, L);
    if (!(d > 0.0)) return vec3(0.0);
    vec3 c = Diffuse(N, L, colour);
    vec3 R = L - N * (2.0 * dot(L, N));
    float r = -dot(R, V);
    if (specularOn && r > 0.00001) c += materialSpecularColour * colour * (pow(r, materialTerms.z) * materialTerms.y);
    return c;
}

void main() {
    vec3 N = normalize(worldNormal);
    vec3 V = normalize(worldPosition - eye);
    vec3 c = ambientLight * materialAmbient;
    c += Diffuse(N, V, cameraLightColour);
    c += Light(N, V, sunDirection, sunColour);
    for (int i = 0; i < lightCount; ++i) {
        vec3 v = worldPosition - lightPosition[i];
        float d = length(v);
        c += Light(N, V, v / d, lightColour[i] / ((d - lightFalloff[i].x) * lightFalloff[i].y + 1.0));
    }
    fragmentColour = vec4(c, 1.0);
}
)";

// One triangle over the whole target, from the vertex number alone.
const char kResolveVertex[] = R"(#version 330 core
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The box filter: each pixel the plain mean of its l x l sub-pixels, then the engine's pixel
// rules: the brightness factor, then for a pixel with a channel above 1 either the overflow
// colour (mode 1) or all channels scaled down so that the largest lands between 200 and 255 of
// 255 (mode 2), then each channel truncated to its byte (written exactly, so that the target's
// rounding keeps it).
const char kResolveFragment[] = R"(#version 330 core
uniform sampler2D subPixels;
uniform int l;
uniform float brightness;
uniform int overflowMode;
out vec4 pixel;
void main() {
    ivec2 first = ivec2(gl_FragCoord.xy) * l;
    vec3 sum = vec3(0.0);
    for (int y = 0; y < l; ++y)
        for (int x = 0; x < l; ++x) sum += texelFetch(subPixels, first + ivec2(x, y), 0).rgb;
    vec3 c = sum / float(l * l) * brightness;
    float m = max(c.r, max(c.g, c.b));
    if (m > 1.0 && overflowMode == 1) c = vec3(1.0);
    if (m > 1.0 && overflowMode == 2) c *= ((1.0 - 12.5 / (256.0 * m - 200.0)) * 55.0 + 200.0) / 256.0 / m;
    pixel = vec4(floor(clamp(c, 0.0, 1.0) * 255.0) / 255.0, 1.0);
}
)";

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// On failure the driver's log, cut to 2048 bytes, becomes the error text; the shader object stays
// with the caller.
bool Compile(GLuint shader, const char* source, std::string& error) {
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[2048] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    return false;
}

// Returns 0 with `error` set when a step fails. The fragment shader is compiled only if the vertex
// shader did, so the error tells of the first failure.
GLuint Program(const char* vertex, const char* fragment, std::string& error) {
    const GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
    GLuint p = 0;
    if (Compile(v, vertex, error) && Compile(f, fragment, error)) {
        p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = "";
            glGetProgramInfoLog(p, sizeof log, nullptr, log);
            error = std::string("program: ") + log;
            glDeleteProgram(p);
            p = 0;
        }
    }
    // Runs on success and failure alike. A shader attached to a linked program is only marked here
    // and goes when the program goes.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

using Mat4 = std::array<float, 16>;  // column-major, as GL takes it

// Gives a times b for column vectors, so b acts on a point first. Element (row r, column c) sits
// at index c * 4 + r.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return m;
}

// The vector must not be zero, as its length is the divisor; for the camera this means that eye
// and target differ and that up is not parallel to the view.
Vec3 Unit(Vec3 a) {
    const float n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / n, a[1] / n, a[2] / n};
}
Vec3 Cross(Vec3 a, Vec3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
float Dot(Vec3 a, Vec3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The host's perspective camera: the angle runs across the width; the depth range holds a
// scene a few units across seen from a few units away.
Mat4 ViewProjection(const Scene& s) {
    const Vec3 f = Unit({s.target[0] - s.eye[0], s.target[1] - s.eye[1], s.target[2] - s.eye[2]});
    const Vec3 r = Unit(Cross(f, s.up)), u = Cross(r, f);
    // Written one column after another: the rows of the rotation are r, u and -f, so the camera
    // looks down negative z, and the last column moves the eye to the origin.
    const Mat4 view{r[0], u[0], -f[0], 0, r[1], u[1], -f[1], 0, r[2], u[2], -f[2], 0,
                    -Dot(r, s.eye), -Dot(u, s.eye), Dot(f, s.eye), 1};
    // The field of view is in degrees, and 360 rather than 180 halves it: 60 gives tan(30
    // degrees), about 0.577.
    const float halfWidth = std::tan(s.horizontalFov * 3.14159265f / 360);
    // Multiplying by the float first keeps the ratio out of integer division, where 1080 / 1920
    // would be 0.
    const float halfHeight = halfWidth * s.height / s.width, nearPlane = 0.05f, farPlane = 100;
    // The -1 puts the distance in front of the eye into w. A point at the near plane ends at depth
    // -1 and one at the far plane at 1.
    const Mat4 projection{1 / halfWidth, 0, 0, 0, 0, 1 / halfHeight, 0, 0,
                          0, 0, -(farPlane + nearPlane) / (farPlane - nearPlane), -1,
                          0, 0, -2 * farPlane * nearPlane / (farPlane - nearPlane), 0};
    return Multiply(projection, view);
}

}  // namespace

// The GL objects belong to the context and go with it, so none is deleted by name. The pointer is
// null if Open never got a context.
PeerFrame::~PeerFrame() {
    if (m_context) OSMesaDestroyContext(static_cast<OSMesaContext>(m_context));
}

// Call it once, before Draw or Describe. The camera, lights and pixel rules are copied into
// uniforms here, so later changes to them in the scene don't show, while background, elements and
// materials are read again for each frame.
bool PeerFrame::Open(const Scene& scene, std::string& error) {
    m_scene = &scene;
    // Pairs of name and value, ended by a zero. The context needs no depth bits of its own because
    // the sub-pixel framebuffer brings its depth buffer.
    const int attributes[] = {OSMESA_FORMAT, OSMESA_RGBA, OSMESA_DEPTH_BITS, 0, OSMESA_PROFILE, OSMESA_CORE_PROFILE,
                              OSMESA_CONTEXT_MAJOR_VERSION, 3, OSMESA_CONTEXT_MINOR_VERSION, 3, 0};
    OSMesaContext context = OSMesaCreateContextAttribs(attributes, nullptr);
    if (!context) {
        error = "no OpenGL 3.3 core context from OSMesa";
        return false;
    }
    // Stored before the next step can fail, so that the destructor releases the context on those
    // paths too.
    m_context = context;
    // OSMesa keeps using this memory while the context is current, so it is a member and not a
    // local; 4 bytes are one RGBA pixel.
    m_contextPixels.assign(4, 0);  // everything is drawn into framebuffer objects
    if (!OSMesaMakeCurrent(context, m_contextPixels.data(), GL_UNSIGNED_BYTE, 1, 1)) {
        error = "OSMesaMakeCurrent failed";
        return false;
    }
    // Sized for the finished image, not the sub-pixels, at 4 bytes per pixel.
    m_image.assign(size_t(scene.width) * scene.height * 4, 0);
    return MakeTargets(error) && MakePrograms(error);
}

bool PeerFrame::MakeTargets(std::string& error) {
    const int l = m_scene->supersampling, w = m_scene->width * l, h = m_scene->height * l;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // Checked before anything is allocated: an image 1920 wide with supersampling 4 needs a target
    // 7680 wide.
    if (w > largest || h > largest) {
        error = "the sub-pixel target " + std::to_string(w) + " x " + std::to_string(h) + " exceeds the rasteriser's " +
                std::to_string(largest);
        return false;
    }
    // Sub-pixels in half floats, so that colours above 1 reach the filter and the pixel rules
    // as they do in the engine; the image in bytes.
    auto texture = [](GLuint& name, int width, int height, GLenum format) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // The null pointer reserves storage without filling it; the passes write the contents.
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Only level 0 exists, and the default minifying filter expects mipmaps, which would leave
        // the texture incomplete for the resolve shader.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    };
    // Colour is a texture because the resolve pass reads it; depth is never sampled, so a
    // renderbuffer will do.
    texture(m_sampleColour, w, h, GL_RGBA16F);
    glGenRenderbuffers(1, &m_sampleDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_sampleDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &m_sampleFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_sampleFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_sampleColour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_sampleDepth);
    // The status is that of the framebuffer bound now, so it has to be asked before the image's
    // framebuffer is bound.
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    texture(m_imageColour, m_scene->width, m_scene->height, GL_RGBA8);
    glGenFramebuffers(1, &m_imageFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_imageFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_imageColour, 0);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) error = "the rasteriser refused the frame's targets";
    return complete;
}

bool PeerFrame::MakePrograms(std::string& error) {
    m_shade = Program(kShadeVertex, kShadeFragment, error);
    // Skipped when the first program failed, which keeps that program's message in `error`.
    m_resolve = m_shade ? Program(kResolveVertex, kResolveFragment, error) : 0;
    if (!m_resolve) return false;
    const Scene& s = *m_scene;
    // The limit equals kMaxLights in the fragment shader, whose arrays have that size; the two
    // must change together.
    if (s.pointLights.size() > 8) {
        error = "more than 8 point lights";
        return false;
    }
    // glUniform calls act on the program in use, so this one stays in use until all its uniforms
    // are set.
    glUseProgram(m_shade);
    auto at = [&](const char* name) { return glGetUniformLocation(m_shade, name); };
    const Mat4 viewProjection = ViewProjection(s);
    glUniformMatrix4fv(at("viewProjection"), 1, GL_FALSE, viewProjection.data());
    glUniform3fv(at("eye"), 1, s.eye.data());
    glUniform3fv(at("ambientLight"), 1, s.ambient.data());
    const Vec3 dark{0, 0, 0};
    glUniform3fv(at("sunDirection"), 1, s.sunDirection.data());
    // A sun that is off is sent as black, so its terms add nothing and the shader needs no switch
    // for it.
    glUniform3fv(at("sunColour"), 1, s.sun ? s.sunColour.data() : dark.data());
    const Vec3 cameraLight{s.sunColour[0] * 0.25f, s.sunColour[1] * 0.25f, s.sunColour[2] * 0.25f};
    glUniform3fv(at("cameraLightColour"), 1, cameraLight.data());
    // With lights off the count is 0 and the shader's loop never runs, though the arrays below are
    // still filled.
    glUniform1i(at("lightCount"), s.lights ? static_cast<int>(s.pointLights.size()) : 0);
    glUniform1i(at("specularOn"), s.specular ? 1 : 0);
    for (size_t i = 0; i < s.pointLights.size(); ++i) {
        const std::string k = "[" + std::to_string(i) + "]";
        glUniform3fv(at(("lightPosition" + k).c_str()), 1, s.pointLights[i].position.data());
        glUniform3fv(at(("lightColour" + k).c_str()), 1, s.pointLights[i].colour.data());
        glUniform2f(at(("lightFalloff" + k).c_str()), s.pointLights[i].minDistance, s.pointLights[i].attenuation);
    }
    const char* material[] = {"materialColour", "materialAmbient", "materialSpecularColour", "materialTerms"};
    // The order of the names fixes the slots that DrawScene writes: 0 colour, 1 ambient, 2
    // specular colour, 3 the three packed terms.
    for (int i = 0; i < 4; ++i) m_materialUniforms[i] = at(material[i]);
    glUseProgram(m_resolve);
    // Texture unit 0, the unit that ResolveSubPixels binds the sub-pixels to.
    glUniform1i(glGetUniformLocation(m_resolve, "subPixels"), 0);
    glUniform1i(glGetUniformLocation(m_resolve, "l"), s.supersampling);
    glUniform1f(glGetUniformLocation(m_resolve, "brightness"), s.brightness);
    glUniform1i(glGetUniformLocation(m_resolve, "overflowMode"), s.overflowMode);

    // The core profile draws only with an array object bound, even when the vertex shader reads no
    // attributes, as in the resolve pass.
    glGenVertexArrays(1, &m_emptyVao);
    glGenVertexArrays(1, &m_sceneVao);
    glBindVertexArray(m_sceneVao);
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    // This binding is not part of the array object. It stays in the context after the set-up, and
    // Upload relies on that.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);  // kept by the array object
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Each vertex is six floats, position then normal: a stride of 24 bytes, with the normal
    // starting at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    // GL holds an error until it is asked for, so this also catches one raised earlier, in
    // MakeTargets for instance.
    if (glGetError() != GL_NO_ERROR) {
        error = "the rasteriser refused the shaders' set-up";
        return false;
    }
    return true;
}

// Needs a successful Open first, since glGetString answers only with a current context.
std::string PeerFrame::Describe() const {
    return std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", OpenGL " +
           reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

// Binding the array object brings back the index buffer; the vertex buffer is still bound from
// MakePrograms. The first Draw must come through here, as the buffers have no storage before.
void PeerFrame::Upload() {
    const Scene& s = *m_scene;
    glBindVertexArray(m_sceneVao);
    glBufferData(GL_ARRAY_BUFFER, s.vertices.size() * sizeof(float), s.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, s.indices.size() * sizeof(uint32_t), s.indices.data(), GL_STATIC_DRAW);
}

void PeerFrame::DrawScene() {
    const Scene& s = *m_scene;
    const int l = s.supersampling;
    glBindFramebuffer(GL_FRAMEBUFFER, m_sampleFbo);
    glViewport(0, 0, s.width * l, s.height * l);
    glClearColor(s.background[0], s.background[1], s.background[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Set again for each frame because the resolve pass turns depth testing and culling off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glUseProgram(m_shade);
    glBindVertexArray(m_sceneVao);
    for (const ElementRange& e : s.elements) {
        const Material& m = s.materials[e.material];
        // Back faces of a closed element are hidden by its front, so they can be dropped; an open
        // one may show either side.
        if (e.closed) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        glUniform3fv(m_materialUniforms[0], 1, m.colour.data());
        glUniform3fv(m_materialUniforms[1], 1, m.ambient.data());
        glUniform3fv(m_materialUniforms[2], 1, m.specularColour.data());
        glUniform3f(m_materialUniforms[3], m.diffuse, m.specular, m.shininess);
        // The offset is in bytes, so firstIndex 300 becomes 1200. The indices already count from
        // the start of the shared vertex buffer, so no base vertex is needed.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(e.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(e.firstIndex) * sizeof(uint32_t)));
    }
}

void PeerFrame::ResolveSubPixels() {
    // Leaving the sub-pixel framebuffer comes first, as its colour texture is about to be read. No
    // clear is needed, because the triangle covers every pixel.
    glBindFramebuffer(GL_FRAMEBUFFER, m_imageFbo);
    glViewport(0, 0, m_scene->width, m_scene->height);
    glDisable(GL_DEPTH_TEST);
    // The last element may have left culling on; the covering triangle should not depend on that.
    glDisable(GL_CULL_FACE);
    glUseProgram(m_resolve);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_sampleColour);
    glBindVertexArray(m_emptyVao);
    // The vertex shader turns numbers 0, 1 and 2 into corners (-1, -1), (3, -1) and (-1, 3), which
    // enclose the whole viewport.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

FrameTimes PeerFrame::Draw(bool uploadGeometry) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    if (uploadGeometry) Upload();
    const Clock::time_point uploaded = Clock::now();
    DrawScene();
    ResolveSubPixels();  // with l = 1 too: the pixel rules and the bytes
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the image's framebuffer, which ResolveSubPixels left bound for reading as well as
    // drawing.
    glReadPixels(0, 0, m_scene->width, m_scene->height, GL_RGBA, GL_UNSIGNED_BYTE, m_image.data());
    const Clock::time_point done = Clock::now();  // the read-back waits for the whole frame
    // Both spans begin at the same start, so frameMs already contains uploadMs and the two must
    // not be added.
    return {Milliseconds(start, uploaded), Milliseconds(start, done)};
}

}  // namespace peer
