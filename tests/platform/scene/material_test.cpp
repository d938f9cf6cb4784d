/*
 * Checks what a duplicated material owns and what it shares. Changes to a copy's values or
 * uniforms must not reach the source, while the next pass and the shader remain the same objects,
 * compared by pointer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/shader_material.h"
#include "platform/scene/standard_material.h"

using namespace plat;

TEST(Material, DuplicateIsIndependentAndSharesItsPassesAndShader) {
    auto outline = std::make_shared<StandardMaterial>();
    auto base = std::make_shared<StandardMaterial>();
    base->albedo = Color{0.2f, 0.4f, 0.6f, 1.0f};
    base->shading = Material::Shading::TOON;
    base->next_pass = outline;
    std::shared_ptr<const Material> shared = base;

    // Duplicating through a pointer to const base still has to yield the derived type, which the
    // cast below confirms.
    std::shared_ptr<Material> copy = shared->duplicate();
    auto* std_copy = dynamic_cast<StandardMaterial*>(copy.get());
    ASSERT_NE(std_copy, nullptr);
    EXPECT_EQ(copy->kind(), Material::Kind::STANDARD);
    EXPECT_EQ(std_copy->shading, Material::Shading::TOON);
    EXPECT_EQ(copy->next_pass.get(), outline.get());
    std_copy->albedo.a = 0.3f;
    std_copy->transparency = Material::Transparency::ALPHA;
    EXPECT_EQ(base->albedo.a, 1.0f);
    EXPECT_FALSE(base->is_transparent());
    EXPECT_TRUE(copy->is_transparent());

    auto shader = std::make_shared<Shader>("void fragment() { ALBEDO = tint.rgb; ALPHA = tint.a; }");
    // Both materials use one shader, yet each keeps its own value for "arc".
    ShaderMaterial wide(shader), narrow(shader);
    wide.uniforms.set("arc", 1.92f);
    narrow.uniforms.set("arc", 0.87f);
    wide.uniforms.set("tint", Color{1, 1, 1, 1});
    wide.uniforms.set("arc", 2.0f);
    // A name that was never set gives null, so the pointer is checked before it is dereferenced.
    ASSERT_NE(wide.uniforms.get("arc"), nullptr);
    EXPECT_EQ(std::get<float>(*wide.uniforms.get("arc")), 2.0f);
    EXPECT_EQ(std::get<float>(*narrow.uniforms.get("arc")), 0.87f);
    EXPECT_EQ(wide.uniforms.get("power"), nullptr);
    // Setting "arc" a second time replaces its value in place: three calls leave two entries, with
    // "arc" still first.
    ASSERT_EQ(wide.uniforms.entries().size(), 2u);
    EXPECT_EQ(wide.uniforms.entries()[0].first, "arc");

    std::shared_ptr<Material> wide_copy = wide.duplicate();
    auto* sm = dynamic_cast<ShaderMaterial*>(wide_copy.get());
    ASSERT_NE(sm, nullptr);
    sm->uniforms.set("arc", 0.5f);
    EXPECT_EQ(std::get<float>(*wide.uniforms.get("arc")), 2.0f);
    EXPECT_EQ(sm->shader.get(), shader.get());
    // Erasing reports whether the name was present, so the second call returns false.
    EXPECT_TRUE(sm->uniforms.erase("tint"));
    EXPECT_FALSE(sm->uniforms.erase("tint"));
}
