// One drawing per section, shared by the rail and the palette, so a section looks the same wherever it is
// named. Kept apart from the section registry, which is plain data that code without a screen can read.

import {
  Building2,
  Calculator,
  ListTodo,
  Settings,
  UserPlus,
  Users,
  Wallet,
  type LucideIcon,
} from 'lucide-react';

import type { SectionSlug } from '@/shared/rbac/sections';

export const ЗНАЧКИ_РАЗДЕЛОВ: Readonly<Record<SectionSlug, LucideIcon>> = {
  money: Wallet,
  people: Users,
  sites: Building2,
  payroll: Calculator,
  cases: ListTodo,
  hiring: UserPlus,
  settings: Settings,
};
